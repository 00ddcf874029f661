// What the register's worker holds, as GET /v1/registers/{id}/queue reports it.
import { get, registerPath } from './api.js';
import { element, localTime, problemText, replaceChildren } from './dom.js';

function jobLine(job) {
  const since = job.queued_ms ? `, queued at ${localTime(job.queued_ms / 1000)}` : '';
  return `${job.kind ?? 'job'} ${job.what ?? ''} (${job.running ? 'running' : 'waiting'}${since})`;
}

export async function showQueue(id) {
  const place = document.getElementById('queue');
  try {
    const { data } = await get(registerPath(id, '/queue'));
    const jobs = (data && data.jobs) || [];
    replaceChildren(place, [jobs.length
      ? element('ol', {}, ...jobs.map((job) => element('li', {}, jobLine(job))))
      : element('p', {}, 'Nothing is waiting.')]);
  } catch (error) {
    replaceChildren(place, [element('p', { className: 'problem' }, `The queue could not be read: ${problemText(error)}`)]);
  }
}
