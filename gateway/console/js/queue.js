// What the register's worker has waiting, as GET /v1/registers/{id}/queue reports it.
import { get, registerPath } from './api.js';
import { definitionList, element, leaves, problemText, replaceChildren } from './dom.js';

export async function showQueue(id) {
  const place = document.getElementById('queue');
  try {
    const { data } = await get(registerPath(id, '/queue'));
    const jobs = Array.isArray(data) ? data : (data && (data.jobs || data.items)) || null;
    const summary = element('dl');
    definitionList(summary, leaves(data).filter(([path]) => !/^(jobs|items)\./.test(path) && !/^\d/.test(path)));
    const list = jobs && jobs.length
      ? element('ol', {}, ...jobs.map((job) => element('li', {}, typeof job === 'object' ? leaves(job).map(([k, v]) => `${k}: ${v}`).join(', ') : String(job))))
      : element('p', {}, 'Nothing is waiting.');
    replaceChildren(place, [summary, list]);
  } catch (error) {
    replaceChildren(place, [element('p', { className: 'problem' }, `The queue could not be read: ${problemText(error)}`)]);
  }
}
