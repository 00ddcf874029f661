// What the register's worker holds, as GET /v1/registers/{id}/queue reports it.
import { get, registerPath } from './api.js';
import { element, localTime, problemText, replaceChildren } from './dom.js';

function jobLine(job) {
  const since = job.queued_ms ? `, queued at ${localTime(job.queued_ms / 1000)}` : '';
  return `${job.kind ?? 'job'} ${job.what ?? ''} (${job.running ? 'running' : 'waiting'}${since})`;
}

// The console's own reads of the register (the list's probe, the register view's identity,
// state and drive) pass through the queue too, and may still be listed just after their
// answer came; they are not jobs anyone queued, so they are left out.
const ownReads = new Set(['info', 'state', 'fdstate']);

function queuedByUser(job) {
  return job.kind !== 'call' || !String(job.what ?? '').split(' ').every((name) => ownReads.has(name));
}

export async function showQueue(id) {
  const place = document.getElementById('queue');
  try {
    const { data } = await get(registerPath(id, '/queue'));
    const jobs = ((data && data.jobs) || []).filter(queuedByUser);
    replaceChildren(place, [jobs.length
      ? element('ol', {}, ...jobs.map((job) => element('li', {}, jobLine(job))))
      : element('p', { className: 'note' }, 'Nothing is waiting.')]);
  } catch (error) {
    replaceChildren(place, [element('p', { className: 'problem' }, `The queue could not be read: ${problemText(error)}`)]);
  }
}
